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

    // Holds the file back while it lives: the changes of the batch are written once, when the
    // outermost batch ends.
    class Batch {
      public:
        explicit Batch(OptionsStore& store) : mStore(store) { ++mStore.mBatches; }
        ~Batch() {
            if (--mStore.mBatches == 0) mStore.Flush();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        OptionsStore& mStore;
    };

    bool ReadInteger(const std::string& name, int& value) const;  // false when missing or not a number
    bool ReadBoolean(const std::string& name, bool& value) const;
    // A change is written to the file at once, or at the end of the batch; an unchanged value is not.
    void WriteInteger(const std::string& name, int value);
    void WriteBoolean(const std::string& name, bool value);
    void Erase(const std::string& name);
    const std::string& GetPath() const { return mPath; }

  private:
    void Changed();
    // Writes the file when a value changed since the last write.
    void Flush();

    std::string mPath;
    std::map<std::string, std::string> mValues;
    int mBatches = 0;
    bool mDirty = false;
};

}  // namespace platform
