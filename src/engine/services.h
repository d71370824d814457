// The engine services (sound, music, textures, fonts, texts...): one slot per service type, read
// through the service's own Get accessor, and the owner that makes them in dependency order and
// destroys them in reverse.
#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

// The one installed instance of a service type, or null. Services are installed on the main thread
// before the loading thread starts and removed after it is joined; any thread may read the slot.
template <class T>
class ServiceSlot {
  public:
    static T* Get() { return sInstance.load(std::memory_order_acquire); }
    // Returns the service it replaces.
    static T* Install(T* service) { return sInstance.exchange(service, std::memory_order_acq_rel); }

  private:
    static inline std::atomic<T*> sInstance{nullptr};
};

// Installs a service that someone else owns for its own lifetime; the one it replaced comes back
// after. For a service reached through an interface: ServiceInstall<QIInterface>(&implementation).
template <class T>
class ServiceInstall {
  public:
    explicit ServiceInstall(T* service) : mPrevious(ServiceSlot<T>::Install(service)) {}
    ~ServiceInstall() { ServiceSlot<T>::Install(mPrevious); }
    ServiceInstall(const ServiceInstall&) = delete;
    ServiceInstall& operator=(const ServiceInstall&) = delete;

  private:
    T* mPrevious;
};

// Owns one service and installs it for its lifetime. Tests use it to give one test its own service.
template <class T>
class ScopedService {
  public:
    template <class... Args>
    explicit ScopedService(Args&&... args)
        : mService(std::make_unique<T>(std::forward<Args>(args)...)), mInstall(mService.get()) {}

    T& operator*() const { return *mService; }
    T* operator->() const { return mService.get(); }
    T* Get() const { return mService.get(); }

  private:
    std::unique_ptr<T> mService;
    ServiceInstall<T> mInstall;
};

// The application object's services: each Add makes one and installs it; they go in the reverse
// order, so a service may use every service added before it, in its destructor too.
class EngineServices {
  public:
    EngineServices() = default;
    ~EngineServices() { Clear(); }
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto entry = std::make_unique<Entry<T>>(std::forward<Args>(args)...);
        T& service = *entry->service;
        mEntries.push_back(std::move(entry));
        return service;
    }
    // Every service, the last added first.
    void Clear() {
        while (!mEntries.empty()) mEntries.pop_back();
    }

  private:
    struct EntryBase {
        virtual ~EntryBase() = default;
    };
    template <class T>
    struct Entry : EntryBase {
        template <class... Args>
        explicit Entry(Args&&... args) : service(std::forward<Args>(args)...) {}
        ScopedService<T> service;
    };
    std::vector<std::unique_ptr<EntryBase>> mEntries;
};
