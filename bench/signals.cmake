add_executable(bench_signals bench_signals.cpp benchutil.h)
target_link_libraries(bench_signals PRIVATE reminders clients orders notifier data log Qt6::Test)
set_target_properties(bench_signals PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_signals)
