/*
 * Matches Lua patterns by backtracking and provides find, match, gmatch and gsub, with the work
 * charged to the script's instruction budget. Apart from plain searches, each of them sets up a
 * Matcher over the subject, calls Restart before a start position is tried, and calls Match, which
 * returns the end of the match or null. Match walks the pattern in a loop and hands quantifiers
 * and captures to helpers, which call it again for the rest of the pattern and undo their capture
 * changes when that fails. After a success the captures left in the Matcher become results or
 * parts of a replacement.
 */
#include "engine/script/script_pattern.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "engine/script/lua_script.h"

// Lua errors unwind these functions with longjmp: nothing here may own anything with a destructor.
namespace {

constexpr char kEscape = '%';
// A pattern with none of these characters is literal text, so find can use FindPlain instead of
// the matcher.
constexpr const char* kSpecials = "^$*+?.([%-";
// Nested matches (one per quantifier or capture being tried) before a pattern is refused.
constexpr int kMaxDepth = 200;
// Steps are charged to the budget in batches of this many; a replacement looked up or called costs
// kCallSteps.
constexpr int kChargeBatch = 256;
constexpr int kCallSteps = 32;
// Both marks are negative so that they can't be mistaken for the length of a closed capture, which
// is zero or more.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;

// A piece of the subject: length is its size once closed, kUnfinished while its ')' has not been
// reached, or kPosition for "()", where only start counts.
struct Capture {
    const char* start;
    ptrdiff_t length;
};

// The state of one call from a script. The pointers lead into Lua's strings, which must stay on
// the stack or in an upvalue meanwhile. Only the first level entries of captures hold values.
struct Matcher {
    lua_State* state;
    const char* subject;
    const char* subjectEnd;
    int depth;
    int level;
    int unchargedSteps;
    Capture captures[LUA_MAXCAPTURES];
};

[[noreturn]] void Fail(lua_State* state, const char* message) {
    // The message goes through "%s" because some messages contain a '%' themselves, which
    // luaL_error would take as a format.
    luaL_error(state, "%s", message);
    std::abort();  // luaL_error does not return
}

// Adds up small costs and passes them on once they reach kChargeBatch, so the budget is not looked
// up for each character. The charge can raise the run error, in which case control does not come
// back to the matcher.
void Step(Matcher& m, int steps = 1) {
    m.unchargedSteps += steps;
    if (m.unchargedSteps < kChargeBatch) return;
    ChargeScriptWork(m.state, m.unchargedSteps);
    m.unchargedSteps = 0;
}

Matcher StartMatcher(lua_State* state, const char* subject, size_t size) {
    Matcher m;
    m.state = state;
    m.subject = subject;
    m.subjectEnd = subject + size;
    m.depth = 0;
    m.level = 0;
    m.unchargedSteps = 0;
    return m;
}

// Clears what the previous attempt or match left behind, so its captures don't count as those of
// the next one. The uncharged steps stay, so many short attempts still add up to a charge.
void Restart(Matcher& m) {
    m.level = 0;
    m.depth = 0;
}

// The end of the single character class at p.
const char* ClassEnd(Matcher& m, const char* p) {
    char first = *p++;
    if (first == kEscape) {
        if (*p == '\0') Fail(m.state, "malformed pattern (ends with '%')");
        return p + 1;
    }
    if (first != '[') return p;
    if (*p == '^') ++p;
    do {  // the first character of a set is taken as it is, even a ']'
        if (*p == '\0') Fail(m.state, "malformed pattern (missing ']')");
        // An escaped character is skipped together with its '%', so the "%]" in "[%]x]" does not
        // end the set.
        if (*p++ == kEscape && *p != '\0') ++p;
    } while (*p != ']');
    return p + 1;
}

// The lower-case letter picks the test and an upper-case one inverts it: 'd' accepts digits, 'D'
// everything else. Other characters stand for themselves, so "%." matches just a dot. The <cctype>
// calls need c in the range of unsigned char, which the callers ensure by casting.
bool MatchesClass(int c, int cls) {
    bool result;
    switch (std::tolower(cls)) {
        case 'a':
            result = std::isalpha(c);
            break;
        case 'c':
            result = std::iscntrl(c);
            break;
        case 'd':
            result = std::isdigit(c);
            break;
        case 'l':
            result = std::islower(c);
            break;
        case 'p':
            result = std::ispunct(c);
            break;
        case 's':
            result = std::isspace(c);
            break;
        case 'u':
            result = std::isupper(c);
            break;
        case 'w':
            result = std::isalnum(c);
            break;
        case 'x':
            result = std::isxdigit(c);
            break;
        case 'z':
            // Patterns are read up to their first zero byte, so a zero in the subject has to be
            // asked for with "%z".
            result = c == 0;
            break;
        default:
            return cls == c;
    }
    return std::isupper(cls) ? !result : result;
}

// p at the set's '[', last at its ']'.
bool MatchesSet(int c, const char* p, const char* last) {
    // The value to return on a hit. For "[^0-9]" it is false: '5' falls in the range and gives
    // false, while 'x' hits nothing and gives true.
    bool inside = true;
    if (p[1] == '^') {
        inside = false;
        ++p;
    }
    while (++p < last) {
        if (*p == kEscape) {
            ++p;
            if (MatchesClass(c, static_cast<unsigned char>(*p))) return inside;
        } else if (p[1] == '-' && p + 2 < last) {
            // A range needs an end before the closing bracket. In "[a-]" p + 2 is already last, so
            // 'a' and '-' are both taken as plain characters.
            p += 2;
            if (static_cast<unsigned char>(p[-2]) <= c && c <= static_cast<unsigned char>(*p)) return inside;
        } else if (static_cast<unsigned char>(*p) == c) {
            return inside;
        }
    }
    return !inside;
}

bool MatchesSingle(const Matcher& m, const char* s, const char* p, const char* classEnd) {
    // No character class matches at the end of the subject. This check also stops the loops in
    // MaxExpand and MinExpand.
    if (s >= m.subjectEnd) return false;
    int c = static_cast<unsigned char>(*s);
    switch (*p) {
        case '.':
            return true;
        case kEscape:
            return MatchesClass(c, static_cast<unsigned char>(p[1]));
        case '[':
            return MatchesSet(c, p, classEnd - 1);
        default:
            return static_cast<unsigned char>(*p) == c;
    }
}

const char* Match(Matcher& m, const char* s, const char* p);

// Handles "%bxy", with p at the two delimiters. For "%b()" on "(a(b)c)d" the count goes 1, 2, 1,
// 0, and the match ends before 'd'.
const char* MatchBalance(Matcher& m, const char* s, const char* p) {
    if (p[0] == '\0' || p[1] == '\0') Fail(m.state, "unbalanced pattern");
    if (s >= m.subjectEnd || *s != p[0]) return nullptr;
    int open = 1;
    while (++s < m.subjectEnd) {
        Step(m);
        // The closing delimiter is tested first, so when both are the same character the next one
        // closes the match instead of nesting.
        if (*s == p[1]) {
            if (--open == 0) return s + 1;
        } else if (*s == p[0]) {
            ++open;
        }
    }
    return nullptr;
}

// Takes as many characters as the class allows, then gives them back one at a time until the rest
// matches. For "a*ab" on "aaab" it takes three, fails on the rest "ab", and succeeds with two. The
// count may go down to zero; for '+' the caller has already stepped over the one required
// character.
const char* MaxExpand(Matcher& m, const char* s, const char* p, const char* classEnd) {
    ptrdiff_t count = 0;
    while (MatchesSingle(m, s + count, p, classEnd)) {
        Step(m);
        ++count;
    }
    for (; count >= 0; --count) {
        if (const char* end = Match(m, s + count, classEnd + 1)) return end;
    }
    return nullptr;
}

// The reverse of MaxExpand: tries the rest of the pattern first and takes one more character only
// when that fails, so the shortest repetition wins.
const char* MinExpand(Matcher& m, const char* s, const char* p, const char* classEnd) {
    for (;;) {
        if (const char* end = Match(m, s, classEnd + 1)) return end;
        if (!MatchesSingle(m, s, p, classEnd)) return nullptr;
        ++s;
    }
}

const char* StartCapture(Matcher& m, const char* s, const char* p, ptrdiff_t kind) {
    if (m.level >= LUA_MAXCAPTURES) Fail(m.state, "too many captures");
    // The entry must be in place before the rest is matched, since a later ')' or "%1" looks it
    // up. If the rest fails, the level goes back so the caller can try another way with the
    // captures unchanged.
    m.captures[m.level] = {s, kind};
    ++m.level;
    const char* end = Match(m, s, p);
    if (!end) --m.level;
    return end;
}

const char* EndCapture(Matcher& m, const char* s, const char* p) {
    // Finds the innermost capture still open. In "((a)b)" the first ')' closes capture 2 and the
    // second, skipping that one, closes capture 1. Position captures are skipped too, having a
    // mark of their own.
    int open = m.level - 1;
    while (open >= 0 && m.captures[open].length != kUnfinished) --open;
    if (open < 0) Fail(m.state, "invalid pattern capture");
    m.captures[open].length = s - m.captures[open].start;
    const char* end = Match(m, s, p);
    // Opened again, because another attempt may reach this ')' at a different place in the
    // subject.
    if (!end) m.captures[open].length = kUnfinished;
    return end;
}

// Turns '1' to '9' into an index from 0. A capture that does not exist yet or is still open raises
// an error, as in "(a%1)", so "%0" is refused in a pattern as well.
int CheckedCapture(Matcher& m, int digit) {
    int index = digit - '1';
    if (index < 0 || index >= m.level || m.captures[index].length == kUnfinished)
        Fail(m.state, "invalid capture index");
    return index;
}

const char* MatchCapture(Matcher& m, const char* s, int digit) {
    const Capture& capture = m.captures[CheckedCapture(m, digit)];
    // A position capture has a negative length and no text to compare, so a reference to it does
    // not match.
    if (capture.length < 0 || m.subjectEnd - s < capture.length) return nullptr;
    // The comparison is charged by size: a capture of 640 bytes costs 11 steps.
    Step(m, 1 + static_cast<int>(capture.length / 64));
    return std::memcmp(capture.start, s, static_cast<size_t>(capture.length)) == 0 ? s + capture.length
                                                                                   : nullptr;
}

// %f[set]: matches where the character before s is outside the set and the one at s inside it.
bool MatchesFrontier(Matcher& m, const char* s, const char* set, const char* setEnd) {
    // Both ends of the subject count as a zero byte, so "%f[%w]" can match before a word that
    // opens the subject. The check uses the whole subject, so a search starting further on still
    // sees the real character before it.
    int before = s == m.subject ? 0 : static_cast<unsigned char>(s[-1]);
    int at = s < m.subjectEnd ? static_cast<unsigned char>(*s) : 0;
    return !MatchesSet(before, set, setEnd - 1) && MatchesSet(at, set, setEnd - 1);
}

// The end of the match of pattern p at s, or null.
const char* Match(Matcher& m, const char* s, const char* p) {
    // Each nested call uses C stack, so the depth is limited. Plain characters are handled by the
    // loop below and add no depth.
    if (++m.depth > kMaxDepth) Fail(m.state, "pattern too complex");
    const char* end = nullptr;
    for (;;) {
        Step(m);
        if (*p == '\0') {
            end = s;
            break;
        }
        if (*p == '(') {
            end = p[1] == ')' ? StartCapture(m, s, p + 2, kPosition) : StartCapture(m, s, p + 1, kUnfinished);
            break;
        }
        if (*p == ')') {
            end = EndCapture(m, s, p + 1);
            break;
        }
        // '$' is an anchor only as the last character of the pattern; elsewhere it falls through
        // and matches itself.
        if (*p == '$' && p[1] == '\0') {
            end = s == m.subjectEnd ? s : nullptr;
            break;
        }
        if (*p == kEscape && p[1] == 'b') {
            s = MatchBalance(m, s, p + 2);
            if (!s) break;
            // Steps over "%b" and its two delimiters.
            p += 4;
            continue;
        }
        if (*p == kEscape && p[1] == 'f') {
            p += 2;
            if (*p != '[') Fail(m.state, "missing '[' after '%f' in pattern");
            const char* setEnd = ClassEnd(m, p);
            if (!MatchesFrontier(m, s, p, setEnd)) break;
            p = setEnd;
            continue;
        }
        if (*p == kEscape && std::isdigit(static_cast<unsigned char>(p[1]))) {
            s = MatchCapture(m, s, static_cast<unsigned char>(p[1]));
            if (!s) break;
            p += 2;
            continue;
        }
        const char* classEnd = ClassEnd(m, p);
        bool single = MatchesSingle(m, s, p, classEnd);
        if (*classEnd == '?') {
            // The way that takes the character is tried first. If the rest then fails, the loop
            // goes on behind the '?' with s unchanged.
            if (single && (end = Match(m, s + 1, classEnd + 1))) break;
            p = classEnd + 1;
            continue;
        }
        if (*classEnd == '*') {
            end = MaxExpand(m, s, p, classEnd);
            break;
        }
        if (*classEnd == '+') {
            end = single ? MaxExpand(m, s + 1, p, classEnd) : nullptr;
            break;
        }
        if (*classEnd == '-') {
            end = MinExpand(m, s, p, classEnd);
            break;
        }
        // end is still null here, so leaving the loop reports no match.
        if (!single) break;
        ++s;
        p = classEnd;
    }
    --m.depth;
    return end;
}

void PushCapture(Matcher& m, int index, const char* s, const char* e) {
    // Index 0 with no captures means the whole match, which lets "%1" in a gsub replacement work
    // for a pattern without parentheses.
    if (index >= m.level) {
        if (index != 0) Fail(m.state, "invalid capture index");
        lua_pushlstring(m.state, s, static_cast<size_t>(e - s));  // the whole match
        return;
    }
    const Capture& capture = m.captures[index];
    // Reached when a pattern such as "(a" ends before its capture is closed.
    if (capture.length == kUnfinished) Fail(m.state, "unfinished capture");
    if (capture.length == kPosition) {
        lua_pushinteger(m.state, capture.start - m.subject + 1);
        return;
    }
    lua_pushlstring(m.state, capture.start, static_cast<size_t>(capture.length));
}

// Pushes the captures, or the whole match when the pattern has none and s is given.
int PushCaptures(Matcher& m, const char* s, const char* e) {
    // find passes a null s because it has already pushed the bounds, and so gets only real
    // captures.
    int count = (m.level == 0 && s) ? 1 : m.level;
    luaL_checkstack(m.state, count, "too many captures");
    for (int i = 0; i < count; ++i) PushCapture(m, i, s, e);
    return count;
}

// Negative positions count from the end: with size 5, -1 becomes 5, and -10 becomes -4 and then 0.
// The caller turns the result into an offset and raises it to the first character where needed.
ptrdiff_t RelativePosition(ptrdiff_t position, size_t size) {
    if (position < 0) position += static_cast<ptrdiff_t>(size) + 1;
    return position >= 0 ? position : 0;
}

// Plain search for needle in the subject from s, each compared place charged.
const char* FindPlain(Matcher& m, const char* s, const char* needle, size_t needleSize) {
    if (needleSize == 0) return s;
    if (needleSize > static_cast<size_t>(m.subjectEnd - s)) return nullptr;
    // The last place where the needle still fits; going no further keeps memcmp inside the
    // subject.
    const char* last = m.subjectEnd - needleSize;
    int cost = 1 + static_cast<int>(needleSize / 64);
    while (s <= last) {
        const void* found = std::memchr(s, needle[0], static_cast<size_t>(last - s) + 1);
        if (!found) return nullptr;
        s = static_cast<const char*>(found);
        Step(m, cost);
        if (std::memcmp(s + 1, needle + 1, needleSize - 1) == 0) return s;
        ++s;
    }
    return nullptr;
}

int FindOrMatch(lua_State* state, bool find) {
    size_t size = 0;
    size_t patternSize = 0;
    const char* subject = luaL_checklstring(state, 1, &size);
    const char* pattern = luaL_checklstring(state, 2, &patternSize);
    ptrdiff_t start = RelativePosition(luaL_optinteger(state, 3, 1), size) - 1;
    if (start < 0) start = 0;
    // A start past the end is moved to the end, where an empty match is still possible.
    if (static_cast<size_t>(start) > size) start = static_cast<ptrdiff_t>(size);
    Matcher m = StartMatcher(state, subject, size);
    if (find && (lua_toboolean(state, 4) || std::strpbrk(pattern, kSpecials) == nullptr)) {
        if (const char* found = FindPlain(m, subject + start, pattern, patternSize)) {
            lua_pushinteger(state, found - subject + 1);
            lua_pushinteger(state, found - subject + static_cast<ptrdiff_t>(patternSize));
            return 2;
        }
        lua_pushnil(state);
        return 1;
    }
    bool anchored = *pattern == '^';
    if (anchored) ++pattern;
    const char* s = subject + start;
    // The end of the subject is tried as a start too, so "x*" matches even an empty subject. An
    // anchored pattern gets one attempt, at the requested start rather than at the first
    // character.
    do {
        Restart(m);
        if (const char* end = Match(m, s, pattern)) {
            if (!find) return PushCaptures(m, s, end);
            // Lua positions start at 1 and include the last character: offsets 2 to 5 are returned
            // as 3 and 5. An empty match returns an end one below its start.
            lua_pushinteger(state, s - subject + 1);
            lua_pushinteger(state, end - subject);
            return PushCaptures(m, nullptr, nullptr) + 2;
        }
    } while (s++ < m.subjectEnd && !anchored);
    lua_pushnil(state);
    return 1;
}

int Find(lua_State* state) {
    return FindOrMatch(state, true);
}
int MatchFunction(lua_State* state) {
    return FindOrMatch(state, false);
}

// The iterator of gmatch: subject, pattern and the next start are its upvalues.
int NextMatch(lua_State* state) {
    size_t size = 0;
    const char* subject = lua_tolstring(state, lua_upvalueindex(1), &size);
    const char* pattern = lua_tostring(state, lua_upvalueindex(2));
    Matcher m = StartMatcher(state, subject, size);
    for (const char* s = subject + lua_tointeger(state, lua_upvalueindex(3)); s <= m.subjectEnd; ++s) {
        Restart(m);
        const char* end = Match(m, s, pattern);
        if (!end) continue;
        lua_Integer next = end - subject;
        if (end == s) ++next;  // an empty match moves on by one
        lua_pushinteger(state, next);
        lua_replace(state, lua_upvalueindex(3));
        return PushCaptures(m, s, end);
    }
    return 0;
}

int GMatch(lua_State* state) {
    luaL_checkstring(state, 1);
    luaL_checkstring(state, 2);
    // Leaves exactly subject and pattern, so that with the offset pushed next they become upvalues
    // 1, 2 and 3 in the order NextMatch reads them. As upvalues they also keep both strings alive
    // between calls.
    lua_settop(state, 2);
    lua_pushinteger(state, 0);
    lua_pushcclosure(state, NextMatch, 3);
    return 1;
}

// The replacement text of gsub with %0 to %9 filled in.
void AddReplacementText(Matcher& m, luaL_Buffer& buffer, const char* s, const char* e) {
    size_t size = 0;
    const char* text = lua_tolstring(m.state, 3, &size);
    for (size_t i = 0; i < size; ++i) {
        if (text[i] != kEscape) {
            luaL_addchar(&buffer, text[i]);
            continue;
        }
        ++i;
        char next = i < size ? text[i] : '\0';
        // A '%' before a character that is not a digit gives that character, so "%%" writes a
        // single '%'.
        if (!std::isdigit(static_cast<unsigned char>(next))) {
            luaL_addchar(&buffer, next);
        } else if (next == '0') {
            luaL_addlstring(&buffer, s, static_cast<size_t>(e - s));
        } else {
            // luaL_addvalue takes the value on the top of the stack, so the capture is pushed
            // right before it. With "ab" as the first capture, "<%1>" becomes "<ab>".
            PushCapture(m, next - '1', s, e);
            luaL_addvalue(&buffer);
        }
    }
}

void AddReplacement(Matcher& m, luaL_Buffer& buffer, const char* s, const char* e) {
    lua_State* state = m.state;
    // Index 3 is counted from the bottom because the buffer may keep pieces of the result on the
    // stack above the arguments.
    int kind = lua_type(state, 3);
    if (kind == LUA_TNUMBER || kind == LUA_TSTRING) {
        AddReplacementText(m, buffer, s, e);
        return;
    }
    Step(m, kCallSteps);
    if (kind == LUA_TFUNCTION) {
        lua_pushvalue(state, 3);
        int count = PushCaptures(m, s, e);
        lua_call(state, count, 1);
    } else {
        // The first capture is the table key, or the whole match when the pattern has no captures.
        PushCapture(m, 0, s, e);
        lua_gettable(state, 3);
    }
    if (!lua_toboolean(state, -1)) {  // false or nil keeps the matched text
        // The false or nil is replaced by the matched text, so there is one value on the top for
        // luaL_addvalue in either case.
        lua_pop(state, 1);
        lua_pushlstring(state, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(state, -1)) {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    luaL_addvalue(&buffer);
}

int GSub(lua_State* state) {
    size_t size = 0;
    const char* subject = luaL_checklstring(state, 1, &size);
    const char* pattern = luaL_checkstring(state, 2);
    int kind = lua_type(state, 3);
    // A subject of size characters has size + 1 places to match, so the default sets no real
    // limit.
    int most = luaL_optint(state, 4, static_cast<int>(size + 1));
    luaL_argcheck(state,
                  kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE,
                  3, "string/function/table expected");
    bool anchored = *pattern == '^';
    if (anchored) ++pattern;
    Matcher m = StartMatcher(state, subject, size);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    const char* s = subject;
    int count = 0;
    while (count < most) {
        Restart(m);
        const char* end = Match(m, s, pattern);
        if (end) {
            ++count;
            AddReplacement(m, buffer, s, end);
        }
        // A match with text moves s behind it. After an empty match or none, one character is
        // copied so that the loop moves on: "abc" with "x*" replaced by "-" gives "-a-b-c-" and a
        // count of 4.
        if (end && end > s) {
            s = end;
        } else if (s < m.subjectEnd) {
            luaL_addchar(&buffer, *s++);
        } else {
            break;
        }
        if (anchored) break;
    }
    // Copies what is left after the limit or an anchored attempt ended the loop early; otherwise
    // this adds nothing.
    luaL_addlstring(&buffer, s, static_cast<size_t>(m.subjectEnd - s));
    luaL_pushresult(&buffer);
    lua_pushinteger(state, count);
    return 2;
}

// The function is pushed before the field is set, so table must not be an index relative to the
// top of the stack.
void SetFunction(lua_State* state, int table, const char* name, lua_CFunction function) {
    lua_pushcfunction(state, function);
    lua_setfield(state, table, name);
}

}  // namespace

// Needs the string library already open, since it overwrites fields of that table. Method calls
// such as s:find(...) look in the same table and so get these functions too. The older name gfind
// is replaced only where the library defines it, so that it can't bypass the charging.
void InstallPatternFunctions(lua_State* state, int table) {
    SetFunction(state, table, "find", Find);
    SetFunction(state, table, "match", MatchFunction);
    SetFunction(state, table, "gmatch", GMatch);
    SetFunction(state, table, "gsub", GSub);
    lua_getfield(state, table, "gfind");
    bool hasOldName = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (hasOldName) SetFunction(state, table, "gfind", GMatch);
}
