#pragma once

#include <QObject>
#include <QPointer>

#include <typeindex>
#include <unordered_map>

namespace vando {

// The app-wide registry of observable controllers, found by type. The application object owns
// the controllers; the registry only points at them, so a controller that goes away is simply no
// longer found.
class AppServices {
public:
    template <typename T>
    static void put(T *service)
    {
        map()[std::type_index(typeid(T))] = QPointer<QObject>(service);
    }

    template <typename T>
    static T *find()
    {
        const auto it = map().find(std::type_index(typeid(T)));
        if (it == map().end() || it->second.isNull())
            return nullptr;
        return static_cast<T *>(it->second.data());
    }

    template <typename T>
    static bool isRegistered()
    {
        return find<T>() != nullptr;
    }

    template <typename T>
    static void remove()
    {
        map().erase(std::type_index(typeid(T)));
    }

    // Tests start each case from an empty registry.
    static void clear() { map().clear(); }

private:
    static std::unordered_map<std::type_index, QPointer<QObject>> &map();
};

} // namespace vando
