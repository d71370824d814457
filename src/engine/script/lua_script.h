// One Lua 5.1 state that runs a level object's script from the folder "scr\".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct lua_State;
class QIScriptObject;

enum class ScriptRun { kRan, kNotLoaded, kFailed };

class LuaScript {
  public:
    // What one run may use before it fails as a run error does; work inside library functions
    // (matching, allocating, walking tables) counts as instructions.
    static constexpr long long kInstructionBudget = 50'000'000;
    static constexpr size_t kMemoryCap = size_t{32} << 20;

    LuaScript() = default;
    ~LuaScript() = default;  // closes a state still open
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Creates the state with the base library (without dofile, loadfile, require and newproxy; load
    // and loadstring take text only; xpcall's handler runs once the call has failed), string (without dump),
    // table, math, os.time, os.clock, os.date, os.difftime and io.write to standard output, and the table
    // "object" of the object set with SetObject; scripts get nothing that reaches files or the system.
    [[nodiscard]] bool Open();
    // Loads "scr\" + name through the data files and runs it once. A script that does not load is
    // logged and skipped; one that fails while running ends the program with exit code 1.
    [[nodiscard]] bool RunFile(const std::string& name);
    // Loads and runs as RunFile, but nothing here ends the program: a run error is returned, its
    // message kept in GetRunError.
    [[nodiscard]] ScriptRun TryRunFile(const std::string& name);
    // Loads text as a chunk called name and runs it once under the same limits. Nothing here ends the
    // program: a run error is returned, its message kept in GetRunError.
    [[nodiscard]] ScriptRun RunText(std::string_view text, const std::string& name);
    const std::string& GetRunError() const { return mRunError; }
    void Close();
    bool IsOpen() const { return mState != nullptr; }
    // The object that states opened from now on offer their scripts as the table "object" (null: none).
    void SetObject(QIScriptObject* object) { mObject = object; }
    lua_State* GetState() { return mState.get(); }

    // What the state's allocator and count hook keep track of; shared by all threads of the state.
    struct Usage {
        size_t bytes = 0;
        long long instructions = 0;
        lua_State* main = nullptr;  // the state's own thread, for the allocator to stop
    };

  private:
    struct StateCloser {
        void operator()(lua_State* state) const;
    };

    Usage mUsage;  // declared before the state, which uses it until it is closed
    std::unique_ptr<lua_State, StateCloser> mState;
    std::string mRunError;
    QIScriptObject* mObject = nullptr;
};

// Charges steps of work done inside a library function to the running script's budget; past the
// budget it raises the run error, as the count hook does.
void ChargeScriptWork(lua_State* state, long long steps);
