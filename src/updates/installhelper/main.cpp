// Run by pkexec as root: installs an update package only as the bytes whose
// SHA-256 the app checked.
#include "checkedinstall.h"

int main(int argc, char **argv)
{
    if (argc != 3)
        return tarvolen::checkedinstall::installChecked({}, nullptr, nullptr);
    return tarvolen::checkedinstall::installChecked({}, argv[1], argv[2]);
}
