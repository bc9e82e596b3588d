add_executable(bench_assistantscreen bench_assistantscreen.cpp benchutil.h)
target_link_libraries(bench_assistantscreen PRIVATE assistantui assistantuiplugin conversation shell shellplugin settings settingsplugin
    ui uiplugin data log Qt6::Gui Qt6::Quick Qt6::Qml Qt6::Test)
set_target_properties(bench_assistantscreen PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_assistantscreen)
