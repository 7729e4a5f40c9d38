// A stand-in of the site's drug-safety kit for the prescription tab's tests. Each call is
// recorded as a line "command flag bytes" (the text's bytes up to its terminator, in
// hexadecimal) in the file named by PRESC_KIT_LOG. The answer to command n is the number in
// PRESC_KIT_ANSWER_<n> (0 when unset). When PRESC_KIT_WRITE holds a byte count, the kit then
// fills that many bytes of the buffer it was given (the last one a terminator), as a kit that
// writes its findings back may.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" __attribute__((visibility("default"))) int dtywzxUI(int command, int flag, char* text)
{
    if (const char* log = std::getenv("PRESC_KIT_LOG")) {
        if (FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "%d %d ", command, flag);
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
                std::fprintf(f, "%02X", *p);
            std::fputc('\n', f);
            std::fclose(f);
        }
    }
    if (const char* write = std::getenv("PRESC_KIT_WRITE")) {
        const long n = std::strtol(write, nullptr, 10);
        if (text && n > 0) {
            std::memset(text, 'x', std::size_t(n - 1));
            text[n - 1] = '\0';
        }
    }
    const std::string name = "PRESC_KIT_ANSWER_" + std::to_string(command);
    const char* answer = std::getenv(name.c_str());
    return answer ? std::atoi(answer) : 0;
}
