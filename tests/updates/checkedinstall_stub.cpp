// The update helper's step with its places and facts given, for tests: no
// root, a stand-in for apt-get, a test key. The installed helper has no such
// arguments.
#include "checkedinstall.h"

int main(int argc, char **argv)
{
    if (argc != 8)
        return tarvolen::checkedinstall::kUsage;
    tarvolen::checkedinstall::Places places;
    places.workRoot = argv[1];
    places.installer = argv[2];
    places.publicKeyHex = argv[3];
    places.installedVersion = argv[4];
    places.architecture = "amd64";
    return tarvolen::checkedinstall::installChecked(places, argv[5], argv[6], argv[7]);
}
