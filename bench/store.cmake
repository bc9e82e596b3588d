add_executable(bench_store bench_store.cpp benchutil.h)
target_link_libraries(bench_store PRIVATE data Qt6::Test)
set_target_properties(bench_store PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_store)
