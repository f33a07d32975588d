// The records reader on any bytes: every value read is what the reading
// rules make of them, and the byte that ends a number stays unread.

#include "fuzz/reading_model.h"
#include "game/records.h"
#include "game/text_reader.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken(const char *what, long long got, long long wanted)
{
    std::fprintf(stderr, "reading rule broken: %s is %lld, should be %lld\n", what, got, wanted);
    std::abort();
}

void expect(const char *what, long long got, long long wanted)
{
    if (got != wanted)
        broken(what, got, wanted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    const model::Records want = model::records(bytes);
    const int32_t untouched = 0x5EED;
    int32_t clearLv = untouched;
    int32_t hiScore = untouched;
    const int result = readRecords(bytes, clearLv, hiScore);
    expect("the result", result, want.result);
    expect("clear_lv", clearLv, want.clearLv);
    expect("hi_score", hiScore, want.hiScoreRead ? want.hiScore : untouched);

    // One number, then the rest of its line as a line read sees it.
    const std::string in = model::visible(bytes);
    const model::Number n = model::number(in, 0);
    TextReader reader(bytes);
    int got = -1;
    expect("a number's value", reader.readNumber(got), n.value);
    expect("a number's result", got, n.result);
    const std::string rest = reader.readLine();
    const size_t cr = in.find('\r', n.end);
    const std::string wantRest = in.substr(n.end, cr == std::string::npos ? std::string::npos : cr - n.end);
    if (rest != wantRest)
        broken("the length of the rest of the line", static_cast<long long>(rest.size()),
               static_cast<long long>(wantRest.size()));
    return 0;
}
