/********************************
 * Check script: appends the sum of all bytes as 16 bits, high byte first.
 * Notes: Checksum 16 byte
 * Example：
 * In  -> 01 02 03
 * Out -> 01 02 03 00 06
 *******************************/

(function main() {
        source = this.SourceDataBuffer;
        var length = source.length;
        var buffer = new ArrayBuffer(length + 2);
        var result = new Uint8Array(buffer);
        var sum = 0;
        for (var i = 0; i < length; i++) {
                result[i] = source[i];
                sum = (sum + source[i]) & 0xFFFF;
        }
        result[length] = (sum >> 8) & 0xFF;
        result[length + 1] = sum & 0xFF;
        return result;
})();

