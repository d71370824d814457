// The breakable cooking machine, "item_converter_ex": it breaks after a drawn number of finished
// batches, is repaired by a visit, and lights the machines that can serve a bike's order.
#pragma once

#include "objects/machines/breakdown_helper.h"
#include "objects/machines/converter_base.h"
#include "world/item_helper.h"

class QCItemConverterEx : public QCConverterBase, public QCBreakdownHelper, public QIItemHelper {
  public:
    QCItemConverterEx();

    void OnAnimEnd(QCItemPart* part, const std::string& anim) override;
    void Load(XmlNode node) override;
    void BindLevel(XmlNode placement) override;
    void SetHover(IntPoint mouse, bool on) override;
    bool MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) override;
    std::string GetFixedHelperSkin() const override { return GetFixedSkin(); }
    std::string GetFixedHelperAnim() const override { return GetFixedAnim(); }

    // QIItemHelper
    bool GetHelperTargets(std::vector<std::string>& targets) override;
    int GetHelperParam() override { return 0; }

  protected:
    bool IsHeldUp() const override { return IsBroken(); }
    std::string ReadyAnim() const override { return "idle"; }
    int ReadyTutorialEvent() const override { return 10; }
    void OnEnteredReady(const std::string& anim) override;
    void OnInputLoaded() override;
    bool InteractFirst(bool testOnly, bool& answer) override;
    void AfterAct() override { Refresh(); }
    void UpdateBefore() override { UpdateRepair(); }
    void ActivateBefore(bool on) override { Init(on); }
};
