# Start-up of the application to the main screen's section with its data, 5,000 orders against none.
add_executable(bench_startup bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE appcore Qt6::Gui Qt6::Quick Qt6::Qml)
set_target_properties(bench_startup PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_startup)
