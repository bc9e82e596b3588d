add_executable(bench_team bench_team.cpp benchutil.h)
target_link_libraries(bench_team PRIVATE teamui team worktime data log Qt6::Gui Qt6::Test)
set_target_properties(bench_team PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_team)
