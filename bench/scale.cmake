# The app at 5,000 orders against an empty profile and a bare window, the
# whole composition listening. -DTARVOLEN_BENCH_TESTS=ON builds it with the
# tests and registers its short form (label "bench", run alone: it times):
#   ctest --test-dir build -L bench
option(TARVOLEN_BENCH_TESTS "Build the scale benchmark and register its short form with CTest" OFF)
add_executable(bench_scale bench_scale.cpp benchutil.h)
target_link_libraries(bench_scale PRIVATE demobusiness appscreens appcore appcoreplugin shell shellplugin ui uiplugin orders clients
    personal log Qt6::Test Qt6::Quick Qt6::Qml Qt6::Widgets QCoro6::Core)
tarvolen_target_defaults(bench_scale)
# The desktop stand-in, for the screen lock the app watches.
target_link_libraries(bench_scale PRIVATE Qt6::DBus)
tarvolen_target_paths(bench_scale TARVOLEN_DESKTOPBUS_EXE "${PROJECT_BINARY_DIR}/tools/desktopbus/tarvolen-desktopbus")
add_dependencies(bench_scale tarvolen-desktopbus)
add_dependencies(benchmarks bench_scale)
if(TARVOLEN_BENCH_TESTS)
    add_test(NAME bench_scale_short COMMAND bench_scale)
    tarvolen_test_properties(bench_scale_short TIMEOUT 900 LABELS bench)
    set_property(TEST bench_scale_short APPEND PROPERTY ENVIRONMENT "TARVOLEN_BENCH_SHORT=1")
    set_property(TEST bench_scale_short PROPERTY RUN_SERIAL TRUE)
else()
    set_target_properties(bench_scale PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
