#pragma once
// Small helpers shared across the game: placing nodes from the layouts'
// "transformation" objects, writing JSON as text, colours as "r,g,b" texts.
#include <cstddef>
#include <string>

#include <rapidjson/document.h>

#include "kiln/math/Color.h"

namespace kiln {
class Node;
class ParticleSystem;
} // namespace kiln

// Places a node: depth, position, rotation (or the skews when there is no
// rotation), content size (width and height divided by the scales as the
// layouts were authored; without either the node keeps its own size) and
// scale. Any other missing member reads as 0.
void applyJsonToNode(kiln::Node* node, const rapidjson::Value& object);
// The same for an animation node, then its anchor ("anchorX", "anchorY").
void applyJsonToAnimNode(kiln::Node* node, const rapidjson::Value& object);
// The same idea for a particle system: its anchor only when given, its size
// undivided.
void applyJsonToParticle(kiln::ParticleSystem* particle, const rapidjson::Value& object);

// The value as JSON text, pretty (indent of 4) or compact; the byte count goes
// to outLength when given.
std::string jsonToString(const rapidjson::Value& value, size_t* outLength = nullptr, bool pretty = false);

// "255,0,128".
std::string colorToString(const kiln::Color3B& colour);
// Reads "r,g,b"; each channel keeps the low 8 bits of its number; channels
// the text does not supply are 0.
kiln::Color3B colorFromString(const std::string& text);
