#pragma once

namespace vando::host {

class DeepLinksPlugin;
class EngineController;

// Registers the platform plug-ins with the engine, always in the same order.
void RegisterPlugins(EngineController &engine, const DeepLinksPlugin &deepLinks);

} // namespace vando::host
