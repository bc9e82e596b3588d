add_executable(bench_pulse bench_pulse.cpp benchutil.h moneybusiness.h)
target_link_libraries(bench_pulse PRIVATE homeui homeuiplugin moneyui moneyuiplugin shell shellplugin ui uiplugin home worktime
    money reminders data log Qt6::Gui Qt6::Quick Qt6::Qml Qt6::Test)
set_target_properties(bench_pulse PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_pulse)
