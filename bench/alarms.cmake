add_executable(bench_alarms bench_alarms.cpp benchutil.h)
target_link_libraries(bench_alarms PRIVATE reminders notifier data log Qt6::Test)
set_target_properties(bench_alarms PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_alarms)
