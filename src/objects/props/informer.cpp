/*
 * Shows localised texts on an object's parts: activation hides every part, and a later request
 * fills one part and reveals it.
 */
#include "objects/props/informer.h"

#include "engine/text/localization_table.h"
#include "engine/text/text_variables.h"

void QCInformer::Load(XmlNode node) {
    QCItem::Load(node);
    ReadAttributeInt(node, "size_x", mSizeX);
    ReadAttributeInt(node, "size_y", mSizeY);
}

void QCInformer::SetActive(bool on) {
    QCItem::SetActive(on);
    if (!on) return;
    for (const auto& part : GetParts()) part->SetVisible(false);
}

void QCInformer::ShowText(const std::string& textId, const std::string& part, int index,
                          const std::string& action) {
    // A negative index counts as no such part and is never passed to the lookup.
    QCItemPart* target = index < 0 ? nullptr : FindPart(part, index);
    if (!target) return;
    std::u16string text = GetLocalText(textId);
    // Without a variable table the text is shown unexpanded.
    if (TextVariables* variables = GetTextVariables()) text = variables->ExpandText(text);
    target->SetVisible(false);
    target->SetText(text, mSizeX, mSizeY);
    if (!target->RunAction(action, false)) target->SetVisible(true);
}
