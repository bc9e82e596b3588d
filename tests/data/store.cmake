# Tests of the complete data store: encryption, backup, wipe, import, keyring.
tarvolen_add_test(tst_dbcipher SOURCES tst_dbcipher.cpp storefixtures.h LIBS data TIMEOUT 180)
tarvolen_add_test(tst_backup SOURCES tst_backup.cpp storefixtures.h LIBS data TIMEOUT 180)
tarvolen_add_test(tst_wipehygiene SOURCES tst_wipehygiene.cpp storefixtures.h LIBS data)
tarvolen_add_test(tst_textimport SOURCES tst_textimport.cpp LIBS data PkgConfig::LIBZIP)
tarvolen_add_test(tst_keychainstore SOURCES tst_keychainstore.cpp LIBS data keychainstore)

add_executable(tst_store_child store_child.cpp storefixtures.h)
target_link_libraries(tst_store_child PRIVATE data Qt6::Test)
tarvolen_add_test(tst_storekill SOURCES tst_storekill.cpp storefixtures.h LIBS data TIMEOUT 300)
target_compile_definitions(tst_storekill PRIVATE STORE_CHILD_PATH="$<TARGET_FILE:tst_store_child>")
add_dependencies(tst_storekill tst_store_child)
