#pragma once
// The kiln engine's whole public interface.

// base
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Log.h"
#include "kiln/base/Ref.h"
