// Named values that the game sets while it runs (money, time, profile name), and the expansion of
// %name% references in texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include "engine/services.h"

class TextVariables {
  public:
    void SetText(const std::string& name, const std::u16string& text);
    void SetInt(const std::string& name, int32_t value);
    // "mm:ss" of the whole seconds: 75.9 gives "01:15", 3600 gives "60:00".
    void SetTime(const std::string& name, float seconds);
    // A name that is not present is created with an empty value.
    const std::u16string& GetText(const std::string& name);

    // Each %name% becomes the variable's value; a name left open at the end is dropped.
    std::u16string ExpandText(std::string_view text);
    std::u16string ExpandText(std::u16string_view text);

  private:
    template <typename Char>
    std::u16string Expand(std::basic_string_view<Char> text);

    std::map<std::string, std::u16string> mValues;
};

inline TextVariables* GetTextVariables() {
    return ServiceSlot<TextVariables>::Get();
}
