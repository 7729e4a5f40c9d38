// A stand-in of the site's drug-safety kit: records each call (command, flag, the text's bytes
// in hexadecimal) as a line of the file named by KIT_STANDIN_LOG and answers command * 10 + flag.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int dtywzxUI(int command, int flag, const char* text)
{
    if (const char* log = std::getenv("KIT_STANDIN_LOG")) {
        if (FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "%d %d ", command, flag);
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
                std::fprintf(f, "%02X", *p);
            std::fputc('\n', f);
            std::fclose(f);
        }
    }
    return command * 10 + flag;
}
