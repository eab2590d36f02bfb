#pragma once
// The flash layout a QuarlG board declares at identification: the 18
// zone-boundary words of driver properties 354 to 371, and the largest
// on-board data address of property 373, and the board time clock of 372. Model 99 (HDMI only) has its own;
// every other model the default one. The kernel object and the simulated
// device read the same words. Plain constants: the freestanding board
// object includes this as well as user space.

#include <stdint.h>

#define QUARLG_FLASH_LAYOUT_WORDS 18u
#define QUARLG_FLASH_LAYOUT_FIRST_PROPERTY 354u
#define QUARLG_MAX_MEMORY_DEFAULT 0x30000000u
#define QUARLG_MAX_MEMORY_MODEL_99 0x60000000u
// The board time clock of property 372.
#define QUARLG_REF_CLOCK_DEFAULT 27000000u
#define QUARLG_REF_CLOCK_MODEL_99 250000000u

static const uint32_t GL_pQuarlGFlashDefault_UL[QUARLG_FLASH_LAYOUT_WORDS] = {
    0,         0xFB0000,  0xFB0000,  0xFC0000,  0xFC0000,  0x1F60000, 0x1FB0000, 0x1FC0000, 0x1FC0000,
    0x1FC0000, 0x1FD0000, 0x1FD0000, 0x1FE0000, 0x1FE0000, 0x1FF0000, 0x1FF0000, 0x1FF0000, 0x2000000};
static const uint32_t GL_pQuarlGFlash99_UL[QUARLG_FLASH_LAYOUT_WORDS] = {
    0,         0x1800000, 0x1800000, 0x1810000, 0x1810000, 0x2F10000, 0x2FB0000, 0x2FC0000, 0x2FC0000,
    0x2FC0000, 0x2FD0000, 0x2FD0000, 0x2FE0000, 0x2FE0000, 0x2FF0000, 0x2FF0000, 0x2FF0000, 0x3000000};
