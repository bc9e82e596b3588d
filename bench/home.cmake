add_executable(bench_home bench_home.cpp benchutil.h moneybusiness.h)
target_link_libraries(bench_home PRIVATE assistantui money clients orders data log Qt6::Gui Qt6::Test)
set_target_properties(bench_home PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_home)
