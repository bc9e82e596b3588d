add_executable(bench_board bench_board.cpp)
target_link_libraries(bench_board PRIVATE ordersui log Qt6::Test benchmark::benchmark)
set_target_properties(bench_board PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_board)
