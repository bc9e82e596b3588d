// The update helper's step with its places given, for tests: no root, a
// stand-in for apt-get. The installed helper has no such arguments.
#include "checkedinstall.h"

int main(int argc, char **argv)
{
    if (argc != 5)
        return tarvolen::checkedinstall::kUsage;
    const tarvolen::checkedinstall::Places places{argv[1], argv[2]};
    return tarvolen::checkedinstall::installChecked(places, argv[3], argv[4]);
}
