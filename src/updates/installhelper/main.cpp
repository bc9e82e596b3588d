// Run by pkexec as root: installs an update package only when the
// publisher signed it, as the version the password prompt named.
#include "checkedinstall.h"

int main(int argc, char **argv)
{
    const auto places = tarvolen::checkedinstall::builtInPlaces();
    if (argc != 4)
        return tarvolen::checkedinstall::installChecked(places, nullptr, nullptr, nullptr);
    return tarvolen::checkedinstall::installChecked(places, argv[1], argv[2], argv[3]);
}
