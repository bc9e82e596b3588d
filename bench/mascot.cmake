# The cat at rest over an idle window: redraws against a bare Qt Quick window.
add_executable(bench_mascot bench_mascot.cpp benchutil.h)
target_link_libraries(bench_mascot PRIVATE mascotui mascotuiplugin mascot ui uiplugin Qt6::Gui Qt6::Quick Qt6::Qml)
set_target_properties(bench_mascot PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_mascot)
