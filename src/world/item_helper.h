// The highlight-helper mixin of level objects that raise helper events (a bike that asks for service):
// it names the event and lights the objects that can serve it, once per change.
#pragma once

#include <string>
#include <vector>

#include "engine/files/xml.h"

// A class that mixes it in answers GetFixedHelperSkin and GetFixedHelperAnim of QCItem with
// GetFixedSkin and GetFixedAnim, and reads it in its Load.
class QIItemHelper {
  public:
    virtual ~QIItemHelper() = default;

    // "helper_flag", "fixed_helper_skin" and "fixed_helper_anim".
    void Load(XmlNode node);
    // The names of the objects the event concerns; false when it concerns none now.
    virtual bool GetHelperTargets(std::vector<std::string>& targets) { return false; }
    virtual int GetHelperParam() { return 0; }
    // Raises the event on or off through the board's highlight helper, only when on changes.
    void ShowHelper(bool on);

    bool IsHelperShown() const { return mShown; }
    const std::string& GetHelperEvent() const { return mHelperFlag; }
    const std::string& GetFixedSkin() const { return mFixedSkin; }
    const std::string& GetFixedAnim() const { return mFixedAnim; }

  private:
    bool mShown = false;
    std::string mHelperFlag, mFixedSkin, mFixedAnim;
};
