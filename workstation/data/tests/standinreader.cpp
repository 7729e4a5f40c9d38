// A reader library of the site's form for the loader's test: area 12 holds the digits
// 0 to 9 over and over, area 13 the key it was given in its first six bytes; any other area
// is a blank card. Each beep is counted in the serial number of the next read.
#include <cstring>

namespace {
unsigned long g_beeps = 0;
}

extern "C" {

__attribute__((visibility("default"))) unsigned char piccreadex(unsigned char control, unsigned char* serial,
                                                                 unsigned char area, unsigned char keySelector,
                                                                 unsigned char* key, unsigned char* data)
{
    if (control != 23 || keySelector != 0)
        return 1;
    std::memset(serial, 0, 4);
    serial[0] = static_cast<unsigned char>(g_beeps);
    if (area == 12) {
        for (int i = 0; i < 48; ++i)
            data[i] = static_cast<unsigned char>(i % 10);
        return 0;
    }
    if (area == 13) {
        std::memset(data, 0, 48);
        std::memcpy(data, key, 6);
        return 0;
    }
    return 12;
}

__attribute__((visibility("default"))) unsigned char pcdbeep(unsigned long milliseconds)
{
    g_beeps += milliseconds;
    return 0;
}
}
