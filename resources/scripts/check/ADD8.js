/********************************
 * Check script: appends the sum of all bytes, modulo 256.
 * Notes: Checksum 8 byte
 * Example：
 * In  -> 12 34
 * Out -> 12 34 46
 *******************************/

(function main() {
        source = this.SourceDataBuffer;
        var buffer = new ArrayBuffer(source.length + 1);
        var result = new Uint8Array(buffer);
        result[source.length] = 0;
        for (var i = 0; i < source.length; i++) {
                result[i] = source[i];
                result[source.length] += source[i];
        }
        return result;
})();

