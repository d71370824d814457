// The player's options under the product key, in place of the Windows registry:
// $XDG_CONFIG_HOME/<registry key with / for \>/options.ini (default ~/.config).
#pragma once

#include <map>
#include <string>

namespace platform {

class OptionsStore {
  public:
    // The file is read at once; a missing or unreadable file gives an empty store.
    explicit OptionsStore(const std::string& path);

    // The path for a registry key such as "Quillmoor\Bustlework".
    static std::string DefaultPath(const std::string& registryKey);

    bool ReadInteger(const std::string& name, int& value) const;  // false when missing or not a number
    bool ReadBoolean(const std::string& name, bool& value) const;
    void WriteInteger(const std::string& name, int value);  // written to the file at once
    void WriteBoolean(const std::string& name, bool value);
    void Erase(const std::string& name);
    const std::string& GetPath() const { return mPath; }

  private:
    bool Save() const;

    std::string mPath;
    std::map<std::string, std::string> mValues;
};

}  // namespace platform
