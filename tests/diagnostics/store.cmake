# Usage statistics and the frame monitor.
tarvolen_add_test(tst_telemetry SOURCES tst_telemetry.cpp LIBS diagnostics)
