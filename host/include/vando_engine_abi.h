#pragma once

// The boundary between the host program and the application library it loads from "data". Both
// sides are built from this one header but never link against each other, so everything that
// crosses it is a plain C type, except the content widget, which is a QWidget of the one Qt both
// sides load. Every struct starts with its size so that either side can tell an older partner.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VANDO_ENGINE_ABI_VERSION 1u

// The exported function the host resolves in the application library.
#define VANDO_ENGINE_ENTRY_SYMBOL "vando_engine_create"

#if defined(_WIN32)
#define VANDO_ENGINE_EXPORT __declspec(dllexport)
#else
#define VANDO_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

// Names under which the host registers its platform plug-ins, in the order it registers them.
// Only the deep-link plug-in carries an interface; the others are registered with a null one
// because the toolkit already provides what they stand for.
#define VANDO_PLUGIN_DEEP_LINKS "deep_links"
#define VANDO_PLUGIN_FILE_SELECTOR "file_selector"
#define VANDO_PLUGIN_PUSH_CORE "push_core"
#define VANDO_PLUGIN_WEB_VIEW "web_view"
#define VANDO_PLUGIN_SECURE_STORAGE "secure_storage"
#define VANDO_PLUGIN_LOCAL_TIME_ZONE "local_time_zone"
#define VANDO_PLUGIN_GEOLOCATION "geolocation"
#define VANDO_PLUGIN_PRINTING "printing"
#define VANDO_PLUGIN_SHARING "sharing"
#define VANDO_PLUGIN_URL_LAUNCHER "url_launcher"

typedef void (*VandoFrameCallback)(void *context);
typedef void (*VandoLinkCallback)(void *context, const char *linkUtf8);

// What the engine is made from: the asset folder, the ICU data file and the arguments of the
// application's entry point (UTF-8). The host keeps the strings alive while the engine lives.
typedef struct VandoEngineProject {
    uint32_t structSize;
    uint32_t abiVersion;
    const char *assetsPath;
    const char *icuDataPath;
    int32_t argc;
    const char *const *argv;
    int32_t width;
    int32_t height;
} VandoEngineProject;

// The deep-link plug-in: the link the program was started with and the links that later starts
// hand over. A link that arrives while nobody listens is kept and delivered to the next listener.
typedef struct VandoDeepLinkPlugin {
    uint32_t structSize;
    void *self;
    // NULL when the program was not started with a link.
    const char *(*initialLink)(void *self);
    // One listener at a time; a null callback removes it.
    void (*setLinkListener)(void *self, VandoLinkCallback callback, void *context);
} VandoDeepLinkPlugin;

// The engine and its view, made by the application library. All calls happen on the UI thread.
typedef struct VandoEngine {
    uint32_t structSize;
    uint32_t abiVersion;
    void *self;
    // The view to embed: a QWidget owned by the engine (null when it could not be made).
    void *view;
    void (*registerPlugin)(void *self, const char *name, const void *plugin);
    // Called once, on the UI thread, after the next frame has been drawn.
    void (*setNextFrameCallback)(void *self, VandoFrameCallback callback, void *context);
    void (*forceRedraw)(void *self);
    void (*reloadSystemFonts)(void *self);
    // Stops the application and releases the engine and its view.
    void (*destroy)(void *self);
} VandoEngine;

typedef VandoEngine *(*VandoEngineCreateFn)(const VandoEngineProject *project);

#ifdef __cplusplus
}
#endif
