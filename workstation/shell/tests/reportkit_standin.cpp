// A site report kit for the tests: each call appends its entry point and six arguments to the
// file named by FENNROW_REPORTKIT_LOG, every string as "<length>:<bytes>\n" so the bytes can
// be checked exactly.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void record(const char* entry, int owner, const char* const* strings)
{
    const char* path = std::getenv("FENNROW_REPORTKIT_LOG");
    if (!path)
        return;
    std::FILE* f = std::fopen(path, "ab");
    if (!f)
        return;
    std::fprintf(f, "%s\n%d\n", entry, owner);
    for (int i = 0; i < 5; ++i) {
        const std::size_t n = std::strlen(strings[i]);
        std::fprintf(f, "%zu:", n);
        std::fwrite(strings[i], 1, n, f);
        std::fputc('\n', f);
    }
    std::fclose(f);
}

}  // namespace

extern "C" {

void RMDesigner(int owner, const char* connection, const char* report,
                                                      const char* fields, const char* query, const char* values)
{
    const char* s[] = {connection, report, fields, query, values};
    record("RMDesigner", owner, s);
}

void RMPreview(int owner, const char* connection, const char* report,
                                                     const char* fields, const char* query, const char* values)
{
    const char* s[] = {connection, report, fields, query, values};
    record("RMPreview", owner, s);
}
}
