/* libzephrinhd_vbi: slices the luma samples of one analogue data line of a
 * standard-definition VBI line image into bits. */
#ifndef ZEPHRINHD_VBI_H
#define ZEPHRINHD_VBI_H

#if defined(__GNUC__)
#define ZEP_VBI_EXPORT __attribute__((visibility("default")))
#else
#define ZEP_VBI_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of ZEP_VbiDigitalize. */
#define ZEP_VBI_OK 0
#define ZEP_VBI_ERR_NOTFOUND 5        /* a signal, but no run-in or start bit where one must be */
#define ZEP_VBI_ERR_BADARG 6          /* sample count, bit count, bit rate or a reserved argument out of range */
#define ZEP_VBI_ERR_INVALIDPOINTER 7  /* null image, bit buffer or bit count */
#define ZEP_VBI_ERR_NOSIGNAL 24       /* black or flat line: no data signal to slice */

/* Slices an 8-bit line image of interleaved chroma and luma samples (Cb, Y,
 * Cr, Y, ...: luma sample n is byte 2n + 1, sampled at 13.5 MHz) into bits
 * at BitRate bits per second. Only the luma bytes below SampleCount are read.
 *
 * On entry *BitCount is the number of bits wanted; on success it holds the
 * number delivered, never more than wanted. Bit n is bit 7 - (n mod 8) of
 * Bits[n / 8], and nothing past byte (wanted + 7) / 8 - 1 is written. Bit 0 is
 * the first bit of the signal's clock run-in. Below 1 Mbit/s (line 21
 * captions) the bit phase is taken from the rising edge of the start bit that
 * follows the run-in and the two zero bits; each run-in cycle reads as a 1.
 * Reserved1 and Reserved2 must be 0. The call keeps no state. */
ZEP_VBI_EXPORT int ZEP_VbiDigitalize(const unsigned char* Image, unsigned int SampleCount, unsigned int Reserved1,
                                     unsigned char* Bits, unsigned int* BitCount, unsigned int Reserved2,
                                     float BitRate);

#ifdef __cplusplus
}
#endif

#endif
