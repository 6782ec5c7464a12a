#pragma once
// Road path components. (Being written.)
