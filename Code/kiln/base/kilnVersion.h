#pragma once
// The engine's version text, as the configuration reports it.
namespace kiln {

const char* kilnVersion();

} // namespace kiln
