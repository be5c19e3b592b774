/********************************
 * Check script: a checksum as two hexadecimal characters before the line ending.
 * Notes: ADD8-ASCII  Character Format checksum
 * The sum of the bytes before the final LF (or CR LF), modulo 256, in upper case.
 * A line without a final LF is sent unchanged.
 * Example：
 * In  -> 31 32 33 0D 0A  ("123" CR LF)
 * Out -> 31 32 33 39 36 0D 0A  ("12396" CR LF)
 *******************************/

(function main() {
        source = this.SourceDataBuffer;
        var length = source.length;
        if (length == 0 || source[length - 1] != 0x0A)
                return source;
        var ending = (length >= 2 && source[length - 2] == 0x0D) ? 2 : 1;
        var body = length - ending;
        var buffer = new ArrayBuffer(length + 2);
        var result = new Uint8Array(buffer);
        var sum = 0;
        for (var i = 0; i < body; i++) {
                result[i] = source[i];
                sum = (sum + source[i]) & 0xFF;
        }
        var digits = "0123456789ABCDEF";
        result[body] = digits.charCodeAt(sum >> 4);
        result[body + 1] = digits.charCodeAt(sum & 0x0F);
        for (var k = 0; k < ending; k++)
                result[body + 2 + k] = source[body + k];
        return result;
})();

