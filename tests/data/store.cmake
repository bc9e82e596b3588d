# Tests of the complete data store: encryption, backup, wipe, import, keyring.
tarvolen_add_test(tst_dbcipher SOURCES tst_dbcipher.cpp storefixtures.h LIBS data TIMEOUT 180)
tarvolen_add_test(tst_backup SOURCES tst_backup.cpp storefixtures.h LIBS data TIMEOUT 180)
tarvolen_add_test(tst_wipehygiene SOURCES tst_wipehygiene.cpp storefixtures.h LIBS data)
tarvolen_add_test(tst_textimport SOURCES tst_textimport.cpp LIBS data PkgConfig::LIBZIP)
tarvolen_add_test(tst_keychainstore SOURCES tst_keychainstore.cpp LIBS data keychainstore)
