// What the production lines have in common: the output tray that holds one finished product for the
// title character, and the order point that starts a factory with its product.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "world/pick_item.h"

// Tells once per object that a partner name of it names no object of the class it needs.
void LogMissingPartner(const QCItem& self, const char* role, const std::string& name, bool& logged);

// A partner's or part's name from an attribute, cut to size bytes (0: whole); an empty or absent
// attribute keeps what the text held.
void ReadKeptText(XmlNode node, const char* name, std::string& text, size_t size = 0);

// The names of a factory's one or two trays, "charger" and "additional_charger" (empty when absent).
std::vector<std::string> ReadChargerNames(XmlNode node);

// The trays of class T the names give, each once and in order; empty names are skipped, a name of no
// such object is told once.
template <class T>
std::vector<T*> FindChargers(const QCItem& self, const std::vector<std::string>& names, bool& logged) {
    std::vector<T*> chargers;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        auto* charger = dynamic_cast<T*>(FindItem(name));
        if (!charger)
            LogMissingPartner(self, "charger", name, logged);
        else if (std::find(chargers.begin(), chargers.end(), charger) == chargers.end())
            chargers.push_back(charger);
    }
    return chargers;
}

// A tray of the animal, dolls and toy lines: hidden while empty, shows its product when filled.
class QCProductTray : public QCPickItem {
  public:
    void SetActive(bool on) override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;

    // Holds the product and shows it, playing the animation named like it.
    void Fill(const std::string& product);
    bool HasProduct() const { return mHasProduct; }
    const std::string& GetProduct() const { return mProduct; }

  protected:
    bool mHasProduct = false;
    std::string mProduct;
};

// An order point of the animal and toy lines: a visit starts its factory on its product in the
// walker's first call, the act after it does nothing; a busy factory refuses silently, a line that
// cannot deliver (no factory, no tray, no product) with "wrong".
class QCLineOrder : public QCPickItem {
  public:
    void SetActive(bool on) override;
    void Load(XmlNode node) override;
    bool Interact(QCItem* other, bool testOnly, int& result) override;

    const std::string& GetProduct() const { return mProduct; }
    bool HasFactory() const { return mFactory != nullptr; }

  protected:
    // The factory of the line's class, or null.
    virtual QCItem* findFactory(const std::string& name) const = 0;
    // Starts the factory (not busy) on the product.
    virtual void startFactory(const std::string& product) = 0;
    // Whether the factory found has a tray to deliver to.
    virtual bool hasTray() const = 0;

    QCItem* mFactory = nullptr;

  private:
    std::string mFactoryName, mProduct;
    bool mLogged = false, mLoggedProduct = false;
};
