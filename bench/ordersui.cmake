add_executable(bench_board bench_board.cpp)
target_link_libraries(bench_board PRIVATE ordersui ordersuiplugin clientsui clientsuiplugin shell shellplugin ui uiplugin
    log Qt6::Gui Qt6::Quick Qt6::Qml Qt6::Test)
set_target_properties(bench_board PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_board)
