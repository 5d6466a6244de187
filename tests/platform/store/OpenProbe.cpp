// Opens a library and prints why it was refused; the bad-file test runs it as an unprivileged
// user, since root may read and write any file whatever its permissions. When the library opens,
// it prints instead the peak resident size in kilobytes that opening took (closing reads every
// picture into memory, so the process's own figure at its exit would not tell): the crash test's
// measure of opening's memory.
// Usage: store_open_probe <library>. Exit status 0 when refused, 1 when it opened, 2 on misuse.
#include "platform/store/Store.h"
#include "platform/store/TestRecords.h"

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_open_probe <library>\n");
        return 2;
    }
    store::OpenResult opened = store::Database::open(argv[1], store_test::librarySchema());
    if (opened.database != nullptr) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld\n", usage.ru_maxrss);
        return 1;
    }
    std::fputs(opened.error.c_str(), stdout);
    return 0;
}
