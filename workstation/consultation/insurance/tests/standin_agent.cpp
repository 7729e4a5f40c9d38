// A stand-in for the residents' insurance agent library: the same two C entries, answering
// from script files in the folder named by INSURANCE_STANDIN_DIR and recording each request.
//   agent-init, agent-9100, agent-1140, agent-1150: first line the result code, then the
//   reply bytes (copied into the caller's buffer, at most its size; none: result 0, empty);
//   agent-requests: one line per call, "INIT" or the request bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#if defined(_WIN32)
#define AGENT_EXPORT extern "C" __declspec(dllexport)
#else
#define AGENT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

std::string folder()
{
    const char* d = std::getenv("INSURANCE_STANDIN_DIR");
    return d ? std::string(d) : std::string(".");
}

void record(const std::string& line)
{
    std::ofstream out(folder() + "/agent-requests", std::ios::binary | std::ios::app);
    out << line << '\n';
}

short answer(const std::string& script, char* buffer, std::size_t size)
{
    std::ifstream in(folder() + "/" + script, std::ios::binary);
    if (!in)
        return 0;
    std::string code;
    std::getline(in, code);
    const std::string reply((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::memcpy(buffer, reply.data(), reply.size() < size ? reply.size() : size);
    return short(std::atoi(code.c_str()));
}

}  // namespace

AGENT_EXPORT short INIT(char* buffer)
{
    record("INIT");
    return answer("agent-init", buffer, 1024);
}

AGENT_EXPORT short BUSINESS_HANDLE(char* request, char* reply)
{
    const std::string text(request);
    record(text);
    const std::string code = text.substr(0, 4);
    return answer("agent-" + code, reply, code == "9100" ? 1024 : 10240);
}
