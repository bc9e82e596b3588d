add_executable(bench_time bench_time.cpp benchutil.h)
target_link_libraries(bench_time PRIVATE timeui worktime data log Qt6::Gui Qt6::Test)
set_target_properties(bench_time PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_time)
