add_executable(bench_board bench_board.cpp)
target_link_libraries(bench_board PRIVATE demobusiness appscreens appcore appcoreplugin ordersui ordersuiplugin shell
    shellplugin ui uiplugin orders log Qt6::Test Qt6::Quick Qt6::Qml Qt6::Widgets QCoro6::Core)
tarvolen_target_defaults(bench_board)
set_target_properties(bench_board PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_board)
