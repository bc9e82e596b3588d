add_executable(bench_import bench_import.cpp)
target_link_libraries(bench_import PRIVATE data Qt6::Concurrent benchmark::benchmark)
set_target_properties(bench_import PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_import)
