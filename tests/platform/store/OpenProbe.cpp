// Opens a library and prints why it was refused; the bad-file test runs it as an unprivileged
// user, since root may read and write any file whatever its permissions.
// Usage: store_open_probe <library>. Exit status 0 when refused, 1 when it opened, 2 on misuse.
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_open_probe <library>\n");
        return 2;
    }
    store::OpenResult opened = store::Database::open(argv[1], store_test::librarySchema());
    if (opened.database != nullptr)
        return 1;
    std::fputs(opened.error.c_str(), stdout);
    return 0;
}
