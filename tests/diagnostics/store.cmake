# Usage statistics and the frame monitor.
tarvolen_add_test(tst_telemetry SOURCES tst_telemetry.cpp LIBS diagnostics)
# The frame monitor on a real window.
tarvolen_add_test(tst_framewindow SOURCES tst_framewindow.cpp LIBS diagnostics Qt6::Quick)
