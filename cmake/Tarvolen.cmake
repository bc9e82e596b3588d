# Shared settings for the project's own targets.

set(TARVOLEN_SANITIZE "" CACHE STRING
    "Sanitizers for our code, tests and tools, as -fsanitize= takes them (e.g. address,undefined)")

# Applies to the targets of the calling directory and below that are created after the call.
macro(tarvolen_enable_sanitizers)
    if(TARVOLEN_SANITIZE)
        add_compile_options(-fsanitize=${TARVOLEN_SANITIZE} -fno-omit-frame-pointer)
        add_link_options(-fsanitize=${TARVOLEN_SANITIZE})
    endif()
endmacro()

# Warnings for our code only; dependencies build with their own flags.
function(tarvolen_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_compile_definitions(${target} PRIVATE
        QT_NO_KEYWORDS
        QT_USE_QSTRINGBUILDER)
endfunction()

# One static library per folder. Usage:
#   tarvolen_add_library(data SOURCES a.cpp b.cpp LIBS platform Qt6::Core)
function(tarvolen_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_INCLUDE" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    tarvolen_target_defaults(${name})
endfunction()

# How every test runs: headless, and under the sanitizers stopping at the first
# UBSan report with the project's suppressions (faults inside Qt's headers), so
# a plain ctest or test.sh run needs no options of its own. Options already in
# the environment come after ours and win. Instrumented code runs a few times
# slower, so the time limit grows with it.
#   tarvolen_test_properties(tst_views TIMEOUT 180 LABELS views)
function(tarvolen_test_properties name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(TARVOLEN_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
        set_property(TEST ${name} PROPERTY ENVIRONMENT_MODIFICATION
            "UBSAN_OPTIONS=string_prepend:print_stacktrace=1:halt_on_error=1:suppressions=\"${PROJECT_SOURCE_DIR}/cmake/ubsan.supp\":")
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
        LABELS "${ARG_LABELS}")
endfunction()

# A Qt Test executable registered in CTest, run headless.
#   tarvolen_add_test(tst_schema SOURCES tst_schema.cpp LIBS data)
function(tarvolen_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    tarvolen_target_defaults(${name})
    add_test(NAME ${name} COMMAND ${name})
    tarvolen_test_properties(${name} TIMEOUT "${ARG_TIMEOUT}" LABELS "${ARG_LABELS}")
endfunction()

# qmlcachegen's C++ for every binding was most of a cold build; byte code
# alone still checks and precompiles each file, in a fraction of the time.
function(tarvolen_qml_bytecode_only dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        get_target_property(uri ${t} QT_QML_MODULE_URI)
        if(uri)
            set_property(TARGET ${t} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        tarvolen_qml_bytecode_only(${sub})
    endforeach()
endfunction()
