#pragma once
// plotpainter
