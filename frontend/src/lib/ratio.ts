// Shares shown as whole percentages. Worked out as a binary fraction,
// 23 / 40 × 100 is a hair under 57.5 and Math.round gives 57; kept in whole
// numbers, a true half always goes up.

/** num / den rounded to the nearest whole number, halves up, worked in whole numbers (den above 0). */
export const ratioHalfUp = (num: number, den: number) => Math.floor((2 * num + den) / (2 * den))

/** part of whole as a whole percentage, halves up; 0 when whole is 0. */
export const percentHalfUp = (part: number, whole: number) => (whole > 0 ? ratioHalfUp(part * 100, whole) : 0)
