# The app at 5,000 orders against an empty profile and a bare window, the
# whole composition listening. Built with the tests: CI runs its short form.
add_executable(bench_scale bench_scale.cpp benchutil.h)
target_link_libraries(bench_scale PRIVATE demobusiness appscreens appcore appcoreplugin shell shellplugin ui uiplugin orders clients
    personal log Qt6::Test Qt6::Quick Qt6::Qml Qt6::Widgets QCoro6::Core)
tarvolen_target_defaults(bench_scale)
add_dependencies(benchmarks bench_scale)
add_test(NAME bench_scale_short COMMAND bench_scale)
tarvolen_test_properties(bench_scale_short TIMEOUT 600 LABELS bench)
set_property(TEST bench_scale_short APPEND PROPERTY ENVIRONMENT "TARVOLEN_BENCH_SHORT=1")
