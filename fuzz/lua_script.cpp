// A level script from any bytes, run in the state and under the limits the game gives its scripts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/script/lua_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch();
    LuaScript script;
    if (!script.Open()) return 0;
    // A run error is returned here, as the state machine takes it: logged, and the game goes on.
    (void)script.RunText(std::string_view(reinterpret_cast<const char*>(data), size), "=input");
    return 0;
}
