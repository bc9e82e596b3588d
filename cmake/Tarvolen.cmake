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

# Debian's hardening flags (dpkg-buildflags), as a Debian build takes them.
# relro and bindnow are the link's: they cost nothing and hold for every
# build. Fortify changes every object, so it is the packaged build's
# (-DTARVOLEN_PACKAGE_BUILD=ON), and a development cache stays warm.
option(TARVOLEN_PACKAGE_BUILD "Compile with Debian's hardening flags (fortify), as the package is built" OFF)
find_program(TARVOLEN_DPKG_BUILDFLAGS dpkg-buildflags)
macro(tarvolen_enable_hardening)
    if(TARVOLEN_DPKG_BUILDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow
                                ${TARVOLEN_DPKG_BUILDFLAGS} --get LDFLAGS
                        OUTPUT_VARIABLE _tarvolen_ldflags OUTPUT_STRIP_TRAILING_WHITESPACE)
        separate_arguments(_tarvolen_ldflags UNIX_COMMAND "${_tarvolen_ldflags}")
        add_link_options(${_tarvolen_ldflags})
        if(TARVOLEN_PACKAGE_BUILD)
            execute_process(COMMAND ${TARVOLEN_DPKG_BUILDFLAGS} --get CPPFLAGS
                            OUTPUT_VARIABLE _tarvolen_cppflags OUTPUT_STRIP_TRAILING_WHITESPACE)
            separate_arguments(_tarvolen_cppflags UNIX_COMMAND "${_tarvolen_cppflags}")
            add_compile_options(${_tarvolen_cppflags})
        endif()
    elseif(TARVOLEN_PACKAGE_BUILD)
        message(FATAL_ERROR "The packaged build takes Debian's hardening flags: install dpkg-dev (scripts/setup.sh)")
    endif()
endmacro()

# Warnings for our code only; dependencies build with their own flags.
function(tarvolen_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    set_property(TARGET ${target} PROPERTY TARVOLEN_OWN_TARGET ON)
    target_compile_definitions(${target} PRIVATE
        QT_NO_KEYWORDS
        QT_USE_QSTRINGBUILDER)
endfunction()

# One static library per folder. Usage:
#   tarvolen_add_library(data SOURCES a.cpp b.cpp LIBS platform Qt6::Core)
function(tarvolen_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_INCLUDE" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    if(TARVOLEN_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
        # A coroutine's frame holding a file's own (anonymous namespace) type
        # is file-local all the same; GCC warns because the file is included.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        # moc's output compiles inside the library's one translation unit,
        # where its headers are parsed already: on its own it parsed them all
        # again, with the precompiled header loaded once more.
        set(mocs "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp")
        set(wrapper "${CMAKE_CURRENT_BINARY_DIR}/${name}_mocs.cpp")
        file(CONFIGURE OUTPUT "${wrapper}" CONTENT
            "// Generated: the library's moc output, compiled with its sources.\n#include \"${name}_autogen/mocs_compilation.cpp\"\n")
        target_sources(${name} PRIVATE "${wrapper}")
        set_source_files_properties("${wrapper}" TARGET_DIRECTORY ${name} PROPERTIES SKIP_AUTOGEN ON)
        set_source_files_properties("${mocs}" TARGET_DIRECTORY ${name} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    tarvolen_target_defaults(${name})
endfunction()

# Files a test or tool reads at run time, as C string definitions holding the
# path from the folder of its executable (read with besideExecutable() from
# tests/common/testpaths.h). An absolute path in a definition made the object
# differ in every checkout, so ccache could not share it with a fresh clone.
#   tarvolen_target_paths(tst_overflow TARVOLEN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
function(tarvolen_target_paths target)
    get_target_property(dir ${target} BINARY_DIR)
    set(args ${ARGN})
    while(args)
        list(POP_FRONT args name path)
        file(RELATIVE_PATH rel "${dir}" "${path}")
        if(rel STREQUAL "")
            set(rel .)
        endif()
        target_compile_definitions(${target} PRIVATE ${name}="${rel}")
    endwhile()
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
            "UBSAN_OPTIONS=string_prepend:print_stacktrace=1:halt_on_error=1:suppressions=\"${PROJECT_SOURCE_DIR}/cmake/ubsan.supp\":"
            "LSAN_OPTIONS=string_prepend:suppressions=\"${PROJECT_SOURCE_DIR}/cmake/lsan.supp\":")
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
        LABELS "${ARG_LABELS}")
endfunction()

# Qt Test executables share one per test folder: each test compiles as an
# object library of its own (its flags, definitions and libraries stay its
# own), and the folder's executable links them all and runs one by name. A
# test per executable cost a link and a moc pass each, a third of a cold
# build's steps. A test that starts its own program again, or has a main of
# its own, keeps an executable to itself. OFF: one executable per test.
option(TARVOLEN_TEST_SUITES "Qt Test tests of one folder link into one executable" ON)
option(TARVOLEN_TEST_UNITY "The tests of one such executable compile as one translation unit" ON)

# A Qt Test test registered in CTest, run headless; ARGS go on its command line.
#   tarvolen_add_test(tst_schema SOURCES tst_schema.cpp LIBS data)
function(tarvolen_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
    set(shared OFF)
    set(own_main OFF)
    if(TARVOLEN_TEST_SUITES)
        list(GET ARG_SOURCES 0 first)
        file(READ "${CMAKE_CURRENT_SOURCE_DIR}/${first}" text)
        get_filename_component(stem "${first}" NAME_WE)
        set(cpps ${ARG_SOURCES})
        list(FILTER cpps INCLUDE REGEX "\\.cpp$")
        list(LENGTH cpps ncpp)
        if(text MATCHES "\nTARVOLEN_TEST_(GUILESS_)?MAIN\\(" AND NOT text MATCHES "applicationFilePath")
            set(shared ON)
        elseif(TARVOLEN_TEST_UNITY AND text MATCHES "\n(QUICK_TEST_MAIN(_WITH_SETUP)?\\(|int main\\()" AND stem STREQUAL name
               AND ncpp EQUAL 1 AND NOT text MATCHES "\nnamespace tarvolen|applicationFilePath")
            # A test with a main of its own (Qt Quick Test's, say) joins its
            # folder's unit too, where that main, inside the test's
            # namespace, is registered under the test's name.
            set(shared ON)
            set(own_main ON)
        endif()
    endif()
    if(shared)
        add_library(${name} OBJECT ${ARG_SOURCES})
        set_property(TARGET ${name} PROPERTY TARVOLEN_OWN_MAIN ${own_main})
        target_link_libraries(${name} PUBLIC Qt6::Test ${ARG_LIBS})
        target_compile_definitions(${name} PRIVATE TARVOLEN_TEST_SUITE TARVOLEN_TEST_NAME="${name}")
        tarvolen_target_defaults(${name})
        file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
        string(REPLACE "/" "_" suite "tests_${folder}")
        get_directory_property(tests TARVOLEN_SUITE_TESTS)
        if(NOT tests)
            # A deferred call reads its arguments when it runs: pass the name as text.
            cmake_language(EVAL CODE "cmake_language(DEFER CALL _tarvolen_finish_suite [[${suite}]])")
        endif()
        set_property(DIRECTORY APPEND PROPERTY TARVOLEN_SUITE_TESTS ${name})
        add_test(NAME ${name} COMMAND ${suite} ${name} ${ARG_ARGS})
    else()
        add_executable(${name} ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
        tarvolen_target_defaults(${name})
        add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
    endif()
    tarvolen_test_properties(${name} TIMEOUT "${ARG_TIMEOUT}" LABELS "${ARG_LABELS}")
endfunction()

# Runs once a test folder's CMakeLists.txt is done, so libraries added to a
# test after tarvolen_add_test (privately too) reach the link.
function(_tarvolen_finish_suite suite)
    get_directory_property(tests TARVOLEN_SUITE_TESTS)
    add_executable(${suite} ${PROJECT_SOURCE_DIR}/tests/common/suitemain.cpp)
    tarvolen_target_defaults(${suite})
    # One small file free of Qt: the shared precompiled header would cost more than it saves.
    set_property(TARGET ${suite} PROPERTY TARVOLEN_OWN_TARGET OFF)
    set_target_properties(${suite} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    set(alone ${tests})
    if(TARVOLEN_TEST_UNITY)
        _tarvolen_suite_unity(${suite} "${tests}" alone)
    endif()
    foreach(t IN LISTS alone)
        get_target_property(libs ${t} LINK_LIBRARIES)
        target_link_libraries(${suite} PRIVATE ${t} ${libs})
    endforeach()
endfunction()

# The tests of a folder compiled as one translation unit per kind of
# application they start (Qt Test's main picks it from the Qt modules
# linked): each test's compile was mostly the shared headers and template
# instances. Each source is wrapped in a namespace of its own, so file-local
# names stay apart; its includes are made first, outside it, by a generated
# prelude, which also takes the QML plugin imports to the global namespace.
# A test with flags of its own, more than one source file, a definition that
# another test of the folder gives another value, names of its own in the
# project's namespace, or a name that is not its source's, compiles alone as
# before. Sets out to the tests left alone.
function(_tarvolen_suite_unity suite tests out)
    set(alone)
    set(kinds)
    set(solo)
    set(guiless)
    set(def_names)
    get_directory_property(dir_opts COMPILE_OPTIONS)
    foreach(t IN LISTS tests)
        get_target_property(sources ${t} SOURCES)
        list(GET sources 0 first)
        get_filename_component(stem "${first}" NAME_WE)
        set(cpps ${sources})
        list(FILTER cpps INCLUDE REGEX "\\.cpp$")
        list(LENGTH cpps ncpp)
        get_target_property(defs ${t} COMPILE_DEFINITIONS)
        if(NOT defs)
            set(defs)
        endif()
        list(REMOVE_ITEM defs QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER TARVOLEN_TEST_SUITE "TARVOLEN_TEST_NAME=\"${t}\"")
        get_target_property(opts ${t} COMPILE_OPTIONS)
        if(NOT opts)
            set(opts)
        endif()
        list(REMOVE_ITEM opts -Wall -Wextra ${dir_opts})
        # A definition of its own joins the shared unit only where no other
        # test of the folder gives the same name another value.
        set(clash OFF)
        foreach(d IN LISTS defs)
            string(REGEX REPLACE "=.*" "" d_name "${d}")
            if(d_name IN_LIST def_names AND NOT "${def_${d_name}}" STREQUAL "${d}")
                set(clash ON)
            endif()
        endforeach()
        # Names of its own in the project's namespace would be named from
        # inside the wrapping one (a type's name in a log line, say).
        file(READ "${CMAKE_CURRENT_SOURCE_DIR}/${first}" text)
        get_target_property(own_main ${t} TARVOLEN_OWN_MAIN)
        if(own_main AND (opts OR clash))
            # Its main is not Qt Test's: it compiles as a unit of its own, with its flags.
            list(APPEND solo ${t})
            list(APPEND tests_${t} ${t})
            set(defs_${t} ${defs})
            set(opts_${t} ${opts})
            continue()
        endif()
        if(NOT stem STREQUAL t OR opts OR ncpp GREATER 1 OR clash OR text MATCHES "\nnamespace tarvolen")
            list(APPEND alone ${t})
            continue()
        endif()
        foreach(d IN LISTS defs)
            string(REGEX REPLACE "=.*" "" d_name "${d}")
            list(APPEND def_names ${d_name})
            set(def_${d_name} "${d}")
        endforeach()
        set(defs_${t} ${defs})
        # Only Qt Test's own main picks the application from the modules
        # linked; a test that names a core application, or makes its own in
        # its main, runs the same anywhere.
        if(own_main OR text MATCHES "\nTARVOLEN_TEST_GUILESS_MAIN\\(")
            list(APPEND guiless ${t})
            continue()
        endif()
        _tarvolen_link_closure(${t} links)
        set(kind core)
        if("Qt6::Widgets" IN_LIST links)
            set(kind widgets)
        elseif("Qt6::Gui" IN_LIST links)
            set(kind gui)
        endif()
        list(APPEND kinds ${kind})
        list(APPEND tests_${kind} ${t})
    endforeach()
    list(REMOVE_DUPLICATES kinds)
    # The tests with a core application join the largest unit.
    set(largest guiless)
    set(most 0)
    foreach(kind IN LISTS kinds)
        list(LENGTH tests_${kind} n)
        if(n GREATER most)
            set(most ${n})
            set(largest ${kind})
        endif()
    endforeach()
    list(APPEND tests_${largest} ${guiless})
    if(NOT largest IN_LIST kinds)
        list(APPEND kinds ${largest})
    endif()
    list(APPEND kinds ${solo})
    foreach(kind IN LISTS kinds)
        list(LENGTH tests_${kind} n)
        set(own_main OFF)
        if(n EQUAL 1)
            get_target_property(own_main ${tests_${kind}} TARVOLEN_OWN_MAIN)
        endif()
        if(n LESS 2 AND NOT own_main)
            list(APPEND alone ${tests_${kind}})
            continue()
        endif()
        set(unity ${suite}_${kind})
        set(prelude "${CMAKE_CURRENT_BINARY_DIR}/${unity}_prelude.h")
        set(includes)
        set(imports)
        set(all_sources)
        set(all_libs Qt6::Test)
        set(all_defs)
        set(all_dirs)
        foreach(t IN LISTS tests_${kind})
            get_target_property(sources ${t} SOURCES)
            get_target_property(libs ${t} LINK_LIBRARIES)
            list(APPEND all_libs ${libs})
            list(APPEND all_defs ${defs_${t}})
            get_target_property(dirs ${t} INCLUDE_DIRECTORIES)
            if(dirs)
                list(APPEND all_dirs ${dirs})
            endif()
            foreach(src IN LISTS sources)
                get_filename_component(src "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
                list(APPEND all_sources "${src}")
                if(NOT src MATCHES "\\.cpp$")
                    continue()
                endif()
                get_filename_component(src_dir "${src}" DIRECTORY)
                file(STRINGS "${src}" lines REGEX "^[ \t]*(#[ \t]*include[ \t]*[<\"]|Q_IMPORT_QML_PLUGIN)")
                foreach(line IN LISTS lines)
                    if(line MATCHES "\\.moc\"")
                        continue()
                    elseif(line MATCHES "^[ \t]*Q_IMPORT_QML_PLUGIN\\(([A-Za-z0-9_]+)\\)")
                        list(APPEND imports "Q_IMPORT_QML_PLUGIN(${CMAKE_MATCH_1})")
                    elseif(line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
                        set(name "${CMAKE_MATCH_2}")
                        if(CMAKE_MATCH_1 STREQUAL "\"" AND EXISTS "${src_dir}/${name}")
                            # Named from the prelude's folder, the same in every checkout.
                            file(RELATIVE_PATH rel "${CMAKE_CURRENT_BINARY_DIR}" "${src_dir}/${name}")
                            list(APPEND includes "#include \"${rel}\"")
                        elseif(CMAKE_MATCH_1 STREQUAL "\"")
                            list(APPEND includes "#include \"${name}\"")
                        else()
                            list(APPEND includes "#include <${name}>")
                        endif()
                    endif()
                endforeach()
            endforeach()
            set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL ON)
        endforeach()
        list(REMOVE_DUPLICATES includes)
        list(REMOVE_DUPLICATES imports)
        list(REMOVE_DUPLICATES all_libs)
        list(JOIN includes "\n" include_text)
        list(JOIN imports "\n" import_text)
        file(CONFIGURE OUTPUT "${prelude}" CONTENT
"// Generated: what the tests of ${suite} (${kind}) include, made before their own namespaces.
#pragma once
${include_text}
${import_text}
// Imported above, in the global namespace, for every test of the executable.
#undef Q_IMPORT_QML_PLUGIN
#define Q_IMPORT_QML_PLUGIN(name)
// Qt 6 registers each type as it is first used; a declaration inside a
// test's namespace could not specialise the global template.
#undef Q_DECLARE_METATYPE
#define Q_DECLARE_METATYPE(type)
")
        # The unit names each test relative to itself, so it reads the same in
        # every clone (and so does __FILE__ in the checks): ccache shares its
        # object between folders. The tests stay sources of the unit for
        # AUTOMOC, which makes their .moc files, but only the unit compiles.
        set(unit_file "${CMAKE_CURRENT_BINARY_DIR}/${unity}_unity.cpp")
        file(RELATIVE_PATH registry "${CMAKE_CURRENT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}/tests/common/suiteregistry.h")
        set(unit_text "// Generated: the tests of ${suite} (${kind}), one translation unit.\n#include \"${unity}_prelude.h\"\n#include \"${registry}\"\n")
        set(test_sources)
        set(main_sources)
        foreach(t IN LISTS tests_${kind})
            get_target_property(own_main ${t} TARVOLEN_OWN_MAIN)
            if(own_main)
                get_target_property(sources ${t} SOURCES)
                list(GET sources 0 first)
                get_filename_component(first "${first}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
                list(APPEND main_sources "${first}")
                file(RELATIVE_PATH id_path "${CMAKE_SOURCE_DIR}" "${first}")
                string(MD5 id "${id_path}")
                set(main_name_${id} ${t})
            endif()
        endforeach()
        foreach(src IN LISTS all_sources)
            if(NOT src MATCHES "\\.cpp$")
                continue()
            endif()
            list(APPEND test_sources "${src}")
            file(RELATIVE_PATH rel "${CMAKE_CURRENT_BINARY_DIR}" "${src}")
            file(RELATIVE_PATH id_path "${CMAKE_SOURCE_DIR}" "${src}")
            string(MD5 id "${id_path}")
            string(APPEND unit_text "
#define TARVOLEN_UNITY_ID unity_${id}
namespace TARVOLEN_UNITY_ID {
#include \"${rel}\"
} // namespace TARVOLEN_UNITY_ID
#undef TARVOLEN_UNITY_ID
")
            if(src IN_LIST main_sources)
                # The test's own main, defined inside its namespace.
                string(APPEND unit_text "[[maybe_unused]] static const bool registered_${id} =
    ::tarvolen::test::registerSuiteTest(\"${main_name_${id}}\", &unity_${id}::main);
")
            endif()
        endforeach()
        file(CONFIGURE OUTPUT "${unit_file}" CONTENT "${unit_text}")
        set_source_files_properties(${test_sources} PROPERTIES HEADER_FILE_ONLY ON)
        add_library(${unity} OBJECT ${all_sources} "${unit_file}")
        target_link_libraries(${unity} PUBLIC ${all_libs})
        list(REMOVE_DUPLICATES all_defs)
        list(REMOVE_DUPLICATES all_dirs)
        target_compile_definitions(${unity} PRIVATE TARVOLEN_TEST_SUITE ${all_defs})
        target_include_directories(${unity} PRIVATE ${all_dirs})
        tarvolen_target_defaults(${unity})
        if(opts_${kind})
            target_compile_options(${unity} PRIVATE ${opts_${kind}})
        endif()
        # A class of a test that holds one of the file's own (anonymous
        # namespace) types is file-local all the same; GCC warns because the
        # file is included, not compiled.
        target_compile_options(${unity} PRIVATE -Wno-subobject-linkage)
        target_link_libraries(${suite} PRIVATE ${unity} ${all_libs})
    endforeach()
    set(${out} ${alone} PARENT_SCOPE)
endfunction()

# Settings for every QML module, applied once all of them exist.
# - qmlcachegen's C++ for every binding was most of a cold build; byte code
#   alone still checks and precompiles each file, in a fraction of the time.
# - Each generated file is a byte-code array behind the same QML private
#   header, so parsing that header was nearly all of its compile time: the
#   files of one module compile as one translation unit (their namespaces are
#   unique per file). The unity file names them relative to itself, so it reads
#   the same in every clone and ccache shares its object between folders.
# - Qt's helper targets of a module (resources, cache loader, plugin import)
#   hold nothing for moc; AUTOMOC there only cost a scan per target.
function(tarvolen_qml_module_settings dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        if(t MATCHES "(_resources_[0-9]+|_qmlcache|plugin_init)$")
            set_target_properties(${t} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
        endif()
        get_target_property(uri ${t} QT_QML_MODULE_URI)
        if(NOT uri)
            continue()
        endif()
        set_property(TARGET ${t} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
        # The module's generated glue (cache loader, plugin class, plugin
        # import) is a few lines behind Qt QML's headers, which took seconds
        # per file: it takes the shared precompiled Qt Quick header too.
        foreach(helper ${t}_qmlcache ${t}plugin ${t}plugin_init)
            if(TARGET ${helper})
                target_link_libraries(${helper} PRIVATE Qt6::Quick QCoro6::Core)
                target_compile_definitions(${helper} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
                if(helper MATCHES "_qmlcache$")
                    # Qt compiles the cache loader without string builders.
                    target_compile_options(${helper} PRIVATE -UQT_USE_QSTRINGBUILDER)
                endif()
                set_property(TARGET ${helper} PROPERTY TARVOLEN_OWN_TARGET ON)
            endif()
        endforeach()
        get_target_property(sources ${t} SOURCES)
        get_target_property(bin ${t} BINARY_DIR)
        set(unity "${bin}/.rcc/${t}_qmlcache_unity.cpp")
        set(content "// Generated: every QML file of ${uri} compiled to byte code, one translation unit.\n")
        set(cached)
        foreach(src IN LISTS sources)
            if(src MATCHES "/\\.rcc/qmlcache/.*_(qml|js|mjs)\\.cpp$")
                list(APPEND cached ${src})
                file(RELATIVE_PATH rel "${bin}/.rcc" "${src}")
                string(APPEND content "#include \"${rel}\"\n")
            endif()
        endforeach()
        if(cached)
            file(CONFIGURE OUTPUT "${unity}" CONTENT "${content}")
            set_source_files_properties(${cached} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
            target_sources(${t} PRIVATE "${unity}")
            set_source_files_properties("${unity}" TARGET_DIRECTORY ${t} PROPERTIES
                SKIP_AUTOGEN ON SKIP_UNITY_BUILD_INCLUSION ON OBJECT_DEPENDS "${cached}")
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        tarvolen_qml_module_settings(${sub})
    endforeach()
endfunction()

# Precompiled Qt headers. Parsing Qt's headers was most of the compile time of
# each of our translation units, and a test is one translation unit, so every
# target reuses one header made once for its kind. GCC takes a precompiled
# header only where each macro it was made with is defined the same way (and
# falls back to the plain headers otherwise), so each kind is made under the
# smallest set of definitions its users share: Qt Core with QCoro, or Qt Quick
# with QCoro, with or without string builders. Only headers whose content does
# not depend on which Qt modules a target links go in (QtTest's does).
set(TARVOLEN_PCH_CORE
    <algorithm> <cmath> <functional> <memory> <optional>
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile>
    <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject>
    <QtCore/QList> <QtCore/QMap> <QtCore/QObject> <QtCore/QPointer> <QtCore/QRegularExpression>
    <QtCore/QSet> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant>
    <QCoroTask>)
set(TARVOLEN_PCH_QUICK ${TARVOLEN_PCH_CORE}
    <QtGui/QColor> <QtGui/QGuiApplication>
    <QtQml/QJSEngine> <QtQml/QQmlComponent> <QtQml/QQmlEngine> <QtQml/qqmlregistration.h>
    <QtQuick/QQuickItem> <QtQuick/QQuickWindow>)

# A library's sources share most of their headers and template instances, so
# compiled as one translation unit they cost a third to a quarter of the CPU
# time (anonymous-namespace names stay unique per library for this). OFF gives
# per-file objects for quicker edit-compile rounds.
option(TARVOLEN_UNITY "Each library of ours compiles as one translation unit" ON)
option(TARVOLEN_PCH "Precompiled Qt headers shared between targets" ON)

# Every target the project links against, followed through the libraries' interfaces.
function(_tarvolen_link_closure target out)
    set(queue ${target})
    set(seen)
    while(queue)
        list(POP_FRONT queue t)
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        list(APPEND seen ${t})
        set(libs)
        if(t STREQUAL target)
            get_target_property(direct ${t} LINK_LIBRARIES)
            if(direct)
                list(APPEND libs ${direct})
            endif()
        endif()
        get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND libs ${iface})
        endif()
        foreach(lib IN LISTS libs)
            string(REGEX REPLACE "^\\$<LINK_ONLY:([^$<>]*)>$" "\\1" lib "${lib}")
            if(NOT lib MATCHES "[$<>]")
                list(APPEND queue ${lib})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_tarvolen_pch_donor name kind builders)
    if(TARGET ${name})
        return()
    endif()
    set(stub "${CMAKE_BINARY_DIR}/pch/${name}.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Holds the precompiled Qt headers other targets reuse.\n")
    add_library(${name} STATIC "${stub}")
    if(kind STREQUAL "quick")
        target_link_libraries(${name} PRIVATE Qt6::Quick QCoro6::Core)
        target_precompile_headers(${name} PRIVATE ${TARVOLEN_PCH_QUICK})
    else()
        target_link_libraries(${name} PRIVATE Qt6::Core QCoro6::Core)
        target_precompile_headers(${name} PRIVATE ${TARVOLEN_PCH_CORE})
    endif()
    tarvolen_target_defaults(${name})
    set_property(TARGET ${name} PROPERTY TARVOLEN_OWN_TARGET OFF)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    if(NOT builders)
        target_compile_options(${name} PRIVATE -UQT_USE_QSTRINGBUILDER)
    endif()
    # ccache's preprocessor mode (taken where a source names absolute paths)
    # needs the header marked in the preprocessed output.
    target_compile_options(${name} PRIVATE -fpch-preprocess)
endfunction()

# Gives each of the project's own C++ targets below dir the shared header of its kind.
function(tarvolen_share_precompiled_headers dir)
    if(NOT TARVOLEN_PCH)
        return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        get_target_property(own ${t} TARVOLEN_OWN_TARGET)
        get_target_property(type ${t} TYPE)
        if(NOT own OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        _tarvolen_link_closure(${t} links)
        if(NOT "Qt6::Core" IN_LIST links OR NOT "QCoro6::Core" IN_LIST links)
            continue()
        endif()
        set(kind core)
        if("Qt6::Quick" IN_LIST links)
            set(kind quick)
        endif()
        get_target_property(opts ${t} COMPILE_OPTIONS)
        set(builders ON)
        set(donor tarvolen_pch_${kind})
        if("-UQT_USE_QSTRINGBUILDER" IN_LIST opts)
            set(builders OFF)
            string(APPEND donor _nobuilders)
        endif()
        _tarvolen_pch_donor(${donor} ${kind} ${builders})
        target_precompile_headers(${t} REUSE_FROM ${donor})
        target_compile_options(${t} PRIVATE -fpch-preprocess)
        # Where the moc output is included by the sources (tests, a QML
        # plugin's class) this file is empty, and loading the header there
        # cost seconds for nothing; a library of ours compiles it in its one
        # translation unit instead.
        get_target_property(bin ${t} BINARY_DIR)
        set_source_files_properties("${bin}/${t}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${t}
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        tarvolen_share_precompiled_headers(${sub})
    endforeach()
endfunction()
